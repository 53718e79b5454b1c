#include "catalog/sheet_model.h"

#include <QString>
