// The ring-alert settings and the action list, stored in Klingo.Act in the program
// directory, with the running of a call's action and the muting of the CD player (the
// auxiliary audio devices).
//
// One object exists per program, made by the main window. The dialogs keep a copy (the
// copy constructor: entries and the nine settings, no DDE objects, no saved volumes) and
// put it back with TakeActionsAndSettings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "actions/ActionEintrag.h"
#include "actions/ActionPlatform.h"
#include "monitor/AnruferEintrag.h"

class ActionSettings {
 public:
  // Sets the defaults, reads programDir + "Klingo.Act" (programDir ends in the separator) and
  // puts the reserved entries in place; a file of the previous version is announced (text
  // 1000) and rewritten at once. platform (not owned) may be null: then nothing is played,
  // started or muted. dde, when given, is owned and destroyed with this object.
  ActionSettings(const std::string& programDir, ActionPlatform* platform,
                 std::unique_ptr<ActionDde> dde = nullptr);
  // The dialogs' copy.
  ActionSettings(const ActionSettings& other);
  ActionSettings& operator=(const ActionSettings&) = delete;
  ~ActionSettings();

  // Takes the entries and the nine settings of other (a dialog's copy); DDE objects and
  // saved volumes stay.
  void TakeActionsAndSettings(const ActionSettings& other);

  // Writes Klingo.Act: to a new file beside the old one that then replaces it in one step,
  // so a failure at any point leaves the old file whole. When it cannot be written the user
  // is told (text 2630 with the file's path, then 2401-2403, caption 107, over the main
  // window) and false is returned; the settings in memory stay as they are.
  bool SaveActions();

  // The DDE step, then the first matching action (or a fallback), with its placeholders
  // replaced; a failure to play or start shows text 1002 over the main window.
  void ExecuteAction(const AnruferEintrag& call);

  // Saves the volume of the aux devices 0..9 and sets them to 0; nothing when already muted.
  void MuteAux();
  // Gives every device whose saved volume was not 0 that volume again; forgets the list.
  void RestoreAux();

  void SetDde(std::unique_ptr<ActionDde> dde);
  ActionDde* Dde() const { return dde_.get(); }
  const std::string& FilePath() const { return path_; }

  // Reads Klingo.Act's bytes into the settings and the list (which start at their defaults
  // and empty); returns whether an entry of the previous version's form was read. Used by
  // the constructor and by the fuzz target; it shows nothing and writes nothing.
  bool ReadActionText(const char* data, std::size_t size);
  // Puts the four reserved entries at positions 0 to 3: a missing one is appended; where a
  // foreign entry holds a reserved position, the reserved entry is put before it (moved up
  // with its program when it stands further down, else a new empty one).
  void PlaceReservedEntries();
  // The file's bytes as SaveActions writes them (CR LF line ends).
  std::string WriteActionText() const;
  // Defaults of the nine settings.
  void SetDefaults();

  // The nine ring-alert settings, in file order.
  std::int32_t IconCallMode;     // 2
  std::int32_t InvisibleMode;    // 0
  std::int32_t ColorAction;      // 1
  std::int32_t ListFlash;        // 0
  std::int32_t AnimationTicks;   // 24
  std::int32_t ScrollLockLed;    // 0
  std::int32_t AllWindowsFlash;  // 0
  std::int32_t ExtraDisplay;     // 0
  std::uint32_t AlertFlags;      // 0

  ActionEintragPtrDynaArray Actions;  // tried in list order; 0..3 are the reserved entries
  longPtrDynaArray SavedVolumes;      // one per aux device 0..9 while muted, else empty

  static constexpr unsigned kAuxDevices = 10;

 private:
  void LoadActions();
  void ReportSaveError() const;

  std::string path_;
  ActionPlatform* platform_;         // not owned
  std::unique_ptr<ActionDde> dde_;   // owned
};
