#pragma once

#include "forms/model/sheet_results.h"

#include <QPointer>
#include <memory>
#include <vector>

class QLabel;

namespace partcalc {

class TemplateFormWindow;

// A mark beside each parameter row that a failing proof names, in the free
// end of the row's label column, with the proof's message as its tooltip.
class ProofMarks {
public:
    explicit ProofMarks(TemplateFormWindow& window);
    ProofMarks(const ProofMarks&) = delete;
    ProofMarks& operator=(const ProofMarks&) = delete;
    ~ProofMarks();

    void Update(const SheetResults& results);
    // The mark of row k, or null when none was ever made.
    QLabel* Mark(int k) const;

private:
    TemplateFormWindow& window_;
    std::vector<QPointer<QLabel>> marks_;
};

} // namespace partcalc
