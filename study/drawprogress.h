#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

// Draws a progress bar into box: white, the percentage ("37%") centred in
// colour, and the part done filled with colour by inverting, so that white
// turns to colour and the text in colour turns white where the bar covers it.
// percent runs from 0 to 100; at 0 only the text shows.
void DrawProgress(QImage *box, double percent, const QColor &colour, const QFont &font);
