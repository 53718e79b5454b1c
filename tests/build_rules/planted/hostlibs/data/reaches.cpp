#include "catalog/sheet_model.h"
#include "util/ini_file.h"
