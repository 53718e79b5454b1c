#pragma once

#include "catalog/data_binding.h"
#include "forms/model/sheet_results.h"
#include "forms/model/template_form.h"
#include "forms/widgets/proof_marks.h"
#include "session/session_state.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace partcalc {

class ResultsPane;
class TemplateFormWindow;

// Keeps the results pane, the proof marks and the screen-reader texts in
// step with the entries. A burst of keys is coalesced into one recomputation
// once typing pauses, so a key never waits for it. Without a pane (hidden in
// calc.ini) only the screen-reader texts follow, and the data library is
// never called.
class LiveResults final : public QObject {
    Q_OBJECT
public:
    // How long typing must pause before the results follow.
    static constexpr int kCoalesceMs = 40;

    LiveResults(TemplateFormWindow& window, const TemplateForm& form, DataLibrary& data,
                const SessionState& session, ResultsPane* pane);

    // Asks for a recomputation once the current burst of changes is over.
    void Schedule();
    // Runs a scheduled recomputation at once.
    void RecomputeNow();
    int Recomputations() const { return recomputations_; }

private:
    void Checked(const ProofOutcome& outcome);

    TemplateFormWindow& window_;
    const TemplateForm& form_;
    const SessionState& session_;
    ResultsPane* pane_;
    std::optional<SheetResultsModel> model_;
    std::optional<ProofMarks> marks_;
    QTimer timer_;
    int recomputations_ = 0;
    bool closed_ = false;
};

} // namespace partcalc
