#include "forms/widgets/template_form_window.h"
#include "forms/window_rules/twips.h"

#include <QScreen>
