// frmOption (school): the shared options form laid out from the school edition's table, with its third page
// of temporary-adjustment options and a rule editor without the PE pseudo-course.
#pragma once

#include "engine/ui/frmoption.h"
#include "school/engine/schooloptions.h"

namespace school
{

class frmOption : public engine::frmOption
{
  public:
    frmOption(shell::AppState &st, int &ruleid, QWidget *parent = nullptr)
        : engine::frmOption(st, ruleid, parent, schoolOptionForm())
    {
    }
};

} // namespace school
