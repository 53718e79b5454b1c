#pragma once

#include "forms/model/sheet_results.h"
#include "forms/model/template_form.h"
#include "session/message_table.h"

namespace partcalc {

class TemplateFormWindow;

// Gives every row, button and the confirm and check buttons an accessible
// name and description, so a screen reader says "d, Thread size, 12 mm" and
// the messages of the proofs that name the row. `results` is null when the
// results pane is hidden.
void DescribeForScreenReaders(TemplateFormWindow& window, const TemplateForm& form,
                              const SheetResults* results, const MessageTable& messages);

} // namespace partcalc
