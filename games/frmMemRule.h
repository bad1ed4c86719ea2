#pragma once

#include "rulesdialog.h"

// The rules of the memory challenge ("规则").
class frmMemRule : public RulesDialog
{
    Q_OBJECT
public:
    explicit frmMemRule(QWidget *parent = nullptr);
};
