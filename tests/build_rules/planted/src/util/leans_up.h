#pragma once
#include "forms/model/template_form.h"
