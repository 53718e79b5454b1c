#include "forms/model/template_form.h"
#include "forms/window_qt/window_manager.h"
#include "forms/window_rules/twips.h"

#include <QWidget>
