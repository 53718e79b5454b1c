#pragma once

#include "forms/model/form_controls.h"
#include "forms/model/menu_tree.h"

#include <cstddef>
#include <string>
#include <vector>

namespace partcalc {

// The windows that show the form model. The model tells its view of every
// change it makes, after making it; the view mirrors the change and forwards
// the user's actions back as calls on the model. Changes the view reported
// itself (text typed by the user, a tab clicked) are not echoed back.
class FormView {
public:
    virtual ~FormView() = default;

    virtual void TabsCleared() = 0;
    virtual void TabAdded(std::size_t position, const SheetTab& tab) = 0;
    virtual void TabSelected(std::size_t position) = 0;

    // A new element of a control array, hidden, with element 1's place.
    virtual void ControlCreated(ControlId id) = 0;
    virtual void ControlDestroyed(ControlId id) = 0;
    // A new place or size.
    virtual void ControlMoved(ControlId id, const TwipRect& place) = 0;
    virtual void VisibleChanged(ControlId id, bool visible) = 0;
    virtual void BroughtToFront(ControlId id) = 0;
    // Window title, label, unit, button and frame captions.
    virtual void CaptionChanged(ControlId id, const std::string& caption) = 0;
    virtual void TooltipChanged(ControlId id, const std::string& tooltip) = 0;
    virtual void PictureChanged(ControlId id, const std::string& picture) = 0;
    virtual void ApplicationTitleChanged(const std::string& title) = 0;

    // Entry fields.
    virtual void EntryTextChanged(std::int16_t element, const std::string& text) = 0;
    virtual void EntryListChanged(std::int16_t element, const std::vector<std::string>& list) = 0;
    virtual void EntryCaretChanged(std::int16_t element, int caret, int selectionLength) = 0;
    virtual void EntryTabIndexChanged(std::int16_t element, int tabIndex) = 0;
    // Opens the field's drop-down list.
    virtual void EntryPopupShown(std::int16_t element) = 0;

    // The model gave the focus to a control; its own focus handlers have run.
    virtual void FocusChanged(ControlId id) = 0;
    virtual void MenuChanged(const MenuItem& item) = 0;

    // What only the windows know.
    // The tab strip's page area in the form's coordinates, as it is now.
    virtual ClientArea TabStripClientArea() const = 0;
    // Loads a tab image into the image list; false when it is not a picture.
    virtual bool LoadTabImage(const std::string& file) = 0;
    // The width in design twips that an extender button needs to show this
    // caption whole, in the font the window gives its buttons.
    virtual int ButtonWidth(const std::string& caption) const = 0;
    // The width in design twips that an entry field needs to show the
    // longest of these texts whole, in the font the window gives its fields.
    virtual int EntryWidth(const std::vector<std::string>& texts) const = 0;
};

} // namespace partcalc
