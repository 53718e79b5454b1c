#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QSettings;
class QWidget;

namespace partcalc {

// Remembers per user and per form where a top-level window stood, how large
// its inner area was and whether it was maximised, in the per-user settings
// under the application's name. A form is known by its object name
// (TemplateForm, FrmShow). One instance serves every form for the whole run.
//
// SaveWindowMove, SetWindowMove and AppName throw AppError (9999 through
// RaiseAppError) on any failure; their callers ignore it.
class ClsWindowManager {
public:
    // `organization` names the folder of the settings file.
    explicit ClsWindowManager(std::string organization = "tessaron");

    // When true, a stored place is tested against the screens before it is used.
    bool CheckResolution = true;

    // Stores the window state and, in the normal state, the place and inner size.
    bool SaveWindowMove(QWidget* fForm);
    // Puts the form back where it was stored; with OnlyRead only fills Top,
    // Left, Width and Height (a stored maximised state is still applied).
    // False when the form is always centred (value "99") or none was given.
    bool SetWindowMove(QWidget* fForm, bool OnlyRead = false);

    // The executable's name while none was set.
    std::string AppName() const;
    void SetAppName(std::string_view name);

    // What the last SetWindowMove read, twips; 0 before the first.
    float Width() const { return width_; }
    float Height() const { return height_; }
    float Left() const { return left_; }
    float Top() const { return top_; }

    // Moves the form to (x, y) and gives its inner area the size w x h
    // (twips), whatever its frame; a step the form cannot take is skipped.
    void ResizeInside(QWidget* F, double x, double y, std::int16_t w, std::int16_t h);
    // Centres the form on its screen without resizing it.
    void CenterForm(QWidget* form);

private:
    std::string SettingsSection() const;
    std::string ReadSetting(QSettings& settings, std::string_view section,
                            std::string_view number) const;
    void WriteSetting(QSettings& settings, std::string_view section, std::string_view number,
                      std::string_view text);
    bool SaveWindowMoveSteps(QWidget* fForm);
    bool SetWindowMoveSteps(QWidget* fForm, bool OnlyRead);

    std::string organization_;
    float top_ = 0;
    float left_ = 0;
    float height_ = 0;
    float width_ = 0;
    std::string appName_;
    std::string formName_;
};

} // namespace partcalc
