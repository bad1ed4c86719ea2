#pragma once

#include "rulesdialog.h"

// The rules of the eye challenge ("规则").
class frmEyeRule : public RulesDialog
{
    Q_OBJECT
public:
    explicit frmEyeRule(QWidget *parent = nullptr);
};
