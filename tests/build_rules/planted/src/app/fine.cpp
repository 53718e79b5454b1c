#include "forms/widgets/template_form_window.h"
#include "services/host_services.h"

#include <QApplication>
