#pragma once

#include <mutex>
#include <variant>
#include <vector>

namespace platform::sim {

// What the program did to the outside world, one typed record per effect. The records are
// defined in "Platform/sim/Effects.h", with the journal's readers: only the code that makes or
// reads effects pays for them.
struct AppLaunched;
struct AppActivated;
struct AppTerminated;
struct ProcessRan;
struct ProcessSignalled;
struct HttpRequested;
struct AppUnhidden;
struct QuitRequested;
struct OwnAppActivated;
struct OwnAppDeactivated;
struct PointerWarped;
struct AlertShown;
struct FilePanelShown;
struct FilePanelSetUp;
struct CharacterViewerOpened;
struct PasteboardWritten;
struct MailDraftComposed;
struct FilesRevealed;
struct URLOpened;
struct ActivityBegun;
struct ActivityEnded;
struct PointerAssociated;
struct ArrowCursorSet;
struct CursorImageSet;
struct FileOpened;
struct MenuShown;
struct UpdateCheckRequested;
struct KeyMappingSet;
struct AccessibilityPromptShown;
struct AppleScriptRan;
struct AxActionPerformed;
struct AxAttributeSet;
struct EventPosted;
struct InputDelivered;
struct MultitouchCalled;
struct AudioCalled;
struct HapticActuated;
struct SoundPlayed;
struct SystemSoundPlayed;
struct Beeped;
struct CursorCalled;
struct OutputVolumeSet;
struct BrightnessSet;

using Effect =
    std::variant<AppLaunched, AppActivated, AppTerminated, ProcessRan, ProcessSignalled,
                 HttpRequested, QuitRequested, OwnAppActivated, AlertShown, FilePanelShown,
                 PasteboardWritten, MailDraftComposed, FilesRevealed, URLOpened, ActivityBegun,
                 ActivityEnded, PointerAssociated, ArrowCursorSet, FileOpened, MenuShown,
                 UpdateCheckRequested, KeyMappingSet, AccessibilityPromptShown, AppleScriptRan,
                 AxActionPerformed, AxAttributeSet, EventPosted, InputDelivered, OwnAppDeactivated,
                 PointerWarped, MultitouchCalled, AudioCalled, AppUnhidden, HapticActuated,
                 SoundPlayed, SystemSoundPlayed, CursorCalled, CursorImageSet, Beeped,
                 FilePanelSetUp, CharacterViewerOpened, OutputVolumeSet, BrightnessSet>;

struct JournalEntry;

// The simulated desktop's record of effects, in the order they happened. Any thread.
class Journal {
public:
    Journal();
    ~Journal();

    void record(Effect effect);
    std::vector<JournalEntry> entries() const;
    void clear();

    // The effects of one kind, in order.
    template <class T>
    std::vector<T> effects() const;
    // The entries of one kind with their times, in order.
    template <class T>
    std::vector<JournalEntry> entriesOf() const;

private:
    mutable std::mutex mutex_;
    std::vector<JournalEntry> entries_;
};

}  // namespace platform::sim
