#include "util/ini_file.h"

#include <QApplication>
