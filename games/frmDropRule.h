#pragma once

#include "rulesdialog.h"

// The rules of the reaction-speed game, shown from its 规则 button.
class frmDropRule : public RulesDialog
{
    Q_OBJECT
public:
    explicit frmDropRule(QWidget *parent = nullptr);
};
