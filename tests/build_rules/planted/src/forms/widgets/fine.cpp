#include "forms/model/template_form.h"

#include <QWidget>
