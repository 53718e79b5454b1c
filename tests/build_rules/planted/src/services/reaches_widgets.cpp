#include "forms/window_qt/window_manager.h"
#include "services/host_services.h"
