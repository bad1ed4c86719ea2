#pragma once

#include <QWidget>

// A mode of the main window: shown over its client area, started by one of
// its own start methods, stopped by DisableData.
class ModeControl : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Stops every timer and activity and removes the controls the mode made
    // at run time. Safe to call when the mode is already stopped.
    virtual void DisableData() = 0;
};
