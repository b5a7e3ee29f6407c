# libFuzzer targets: tests/fuzz/<name>.cpp becomes the target fuzz_<name> (all in one program), and
# `fuzz_all` builds them all.
# Only in the clang build scripts/fuzz makes (build/fuzz), where every library is compiled with
# the fuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link) and ASan+UBSan.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTRAMOND_FUZZ needs clang (libFuzzer); see scripts/fuzz")
endif()

# The targets exercise only the configuration readers and the sound files, so they link a library
# of just the sources those readers need instead of KestramondApp and KestramondCore: an
# instrumented build of the whole application costs several times more than the fuzzing itself.
# A reader that comes to call more of the core fails to link here until its source is listed.
set(FUZZ_SCOPE_SOURCES
    # The readers under test and the value types they decode. PillLayouts.cpp itself stays out:
    # the layouts store saves through ConfigManager, which reaches the overlays and settings UI.
    Kestramond/config/RadialConfig.cpp
    Kestramond/config/RadialConfig+Decode.cpp
    Kestramond/config/RadialConfig+Menus.cpp
    Kestramond/config/SliceConfig.cpp
    Kestramond/config/PillLayouts+Coding.cpp
    Kestramond/usage/PillLibrary+Coding.cpp
    Kestramond/config/CommunityPreset.cpp
    Kestramond/config/CommunityIndex.cpp
    Kestramond/config/LegacyKeys.cpp
    Kestramond/config/AppearanceConfig.cpp
    Kestramond/config/DesignProfile.cpp
    Kestramond/config/NavigationProfile.cpp
    Kestramond/config/SettingsEnums.cpp
    Kestramond/config/LayoutPlacement.cpp
    Kestramond/config/SequenceStep.cpp
    Kestramond/log/AppPaths.cpp
    Kestramond/triggers/GestureLab+File.cpp
    Kestramond/config/ConfigRingKeys.cpp
    # The usage counts, the switch statistics and the shortcut map's file.
    Kestramond/usage/UsageSnapshot+Coding.cpp
    Kestramond/usage/ToggleStats+Coding.cpp
    Kestramond/usage/ShortcutMapStore+Coding.cpp
    Kestramond/config/AppName.cpp
    # The recent symbols' file, and the glyph bundle port the catalogue beside it reads.
    Kestramond/editor/SymbolCatalog.cpp
    Platform/foundation/SymbolBundle.cpp
    # Sound files from the user's sounds folder.
    Platform/audio/AudioFile.cpp
    # Other programs' desktop entries (the real desktops' installed apps).
    Platform/freedesktop/DesktopEntries.cpp
    # What other X clients publish: a settings manager's settings, launch feedback (with the
    # connection pieces their senders stand on).
    Platform/x11/X11Settings.cpp
    Platform/x11/X11StartupNotice.cpp
    # A drag's list of files from another program.
    Platform/freedesktop/UriList.cpp
    # Other apps' menu items' key bindings (xkbcommon names their keys).
    Platform/atspi/AtspiKeyBinding.cpp
    # The kernel's backlight and keyboard light files.
    Platform/system/Brightness.cpp
    Platform/x11/X11Connection.cpp
    Platform/x11/X11Wait.cpp
    # The usbmuxd client's replies (and the socket calls it stands on).
    Kestramond/phone/UsbmuxTunnel.cpp
    Platform/network/LocalSocket.cpp
    # The readers log what they skip.
    Kestramond/log/DebugLog.cpp
    # The foundation and run loop pieces those stand on.
    Platform/foundation/UserDefaults.cpp
    Platform/foundation/Files.cpp
    Platform/foundation/Paths.cpp
    Platform/foundation/Bundle.cpp
    Platform/foundation/Http.cpp
    Platform/foundation/NotificationCenter.cpp
    # AppName asks the workspace for names; its icons are Images, so Cairo comes along, and the
    # decoders of picture files Images load.
    Platform/appkit/Workspace.cpp
    Platform/drawing/Image.cpp
    Platform/drawing/ImageFile.cpp
    Platform/drawing/PixelMemory.cpp
    Platform/runtime/Clock.cpp
    Platform/runtime/MainQueue.cpp
    Platform/runtime/SerialQueue.cpp
    Platform/runtime/Semaphore.cpp
    Platform/runtime/GlobalQueue.cpp
    Platform/runtime/ResetHooks.cpp
    Platform/runtime/RunLoop.cpp
    # The core's parts the readers decode into and check against (the menu model and its walks,
    # the trigger grammar and key names, the cues' names): compiled here rather than the whole
    # core library, of which they are about a third.
    KestramondCore/cues/HapticFeel.cpp
    KestramondCore/cues/HapticPattern.cpp
    KestramondCore/cues/SoundCue.cpp
    KestramondCore/cues/SoundHeadroom.cpp
    KestramondCore/cues/SoundVoice.cpp
    KestramondCore/editor/PillInput.cpp
    KestramondCore/input/AlternatesDoors.cpp
    KestramondCore/input/DirectionKeys.cpp
    KestramondCore/input/FocusKeys.cpp
    KestramondCore/input/GrammarEngine+Commit.cpp
    KestramondCore/input/GrammarEngine+Confirm.cpp
    KestramondCore/input/GrammarEngine+Hit.cpp
    KestramondCore/input/GrammarEngine.cpp
    KestramondCore/input/HyperKeySpec.cpp
    KestramondCore/input/KeyCodeMap.cpp
    KestramondCore/input/ModifierTrigger.cpp
    KestramondCore/input/RadialDirection.cpp
    KestramondCore/input/RingKeys.cpp
    KestramondCore/input/TriggerStage.cpp
    KestramondCore/input/TriggerStep.cpp
    KestramondCore/insights/ActionRecognition.cpp
    KestramondCore/kinds/Pomodoro.cpp
    KestramondCore/layout/TimingCurve.cpp
    KestramondCore/library/ClipSuggest.cpp
    KestramondCore/model/ActionType.cpp
    KestramondCore/model/LayerEditing.cpp
    KestramondCore/model/LayerIDs.cpp
    KestramondCore/model/LayerRef.cpp
    KestramondCore/model/LayersCensus.cpp
    KestramondCore/model/LayersLatch.cpp
    KestramondCore/model/LegacyMenus.cpp
    KestramondCore/model/MacroSteps.cpp
    KestramondCore/model/MenuStoreKey.cpp
    KestramondCore/model/MenuWalk.cpp
    KestramondCore/model/PresetPolicy.cpp
    KestramondCore/model/ScriptNumber.cpp
    KestramondCore/model/SiteKey.cpp
    KestramondCore/model/SitePage.cpp
    KestramondCore/model/StepCondition.cpp
    KestramondCore/model/SystemToggle.cpp
)
kestramond_library(KestramondFuzzScope ${FUZZ_SCOPE_SOURCES})
target_link_libraries(KestramondFuzzScope PUBLIC PlatformBase Threads::Threads
                      CURL::libcurl PRIVATE PkgConfig::CAIRO PkgConfig::PNG PkgConfig::X11
                      PkgConfig::PLIST)
# The sound files' and the pictures' libraries are opened on first use: only their headers.
target_include_directories(KestramondFuzzScope PRIVATE
                           $<TARGET_PROPERTY:PkgConfig::SNDFILE,INTERFACE_INCLUDE_DIRECTORIES>
                           $<TARGET_PROPERTY:PkgConfig::GDKPIXBUF,INTERFACE_INCLUDE_DIRECTORIES>
                           $<TARGET_PROPERTY:PkgConfig::HEIF,INTERFACE_INCLUDE_DIRECTORIES>
                           $<TARGET_PROPERTY:PkgConfig::WEBP,INTERFACE_INCLUDE_DIRECTORIES>
                           $<TARGET_PROPERTY:PkgConfig::POPPLER,INTERFACE_INCLUDE_DIRECTORIES>)
# As the core and the Platform library have them.
target_compile_definitions(KestramondFuzzScope PUBLIC
    $<TARGET_PROPERTY:KestramondCore,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_definitions(KestramondFuzzScope PRIVATE
    KESTRAMOND_VERSION="${PROJECT_VERSION}"
    KESTRAMOND_DEVELOPER_BUILD=$<BOOL:${KESTRAMOND_DEVELOPER_BUILD}>
    KESTRAMOND_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Every target in one program, compiled as one unit (each target's source included with its entry
# point renamed): the targets share most of what their sources include, which 21 units of their
# own parsed and compiled again each, and linked 21 times. `fuzz_<name>` is a link to the
# program, which runs the target it is started as (tests/fuzz/FuzzProgram.h).
file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp")
set(fuzz_unit "// Generated by cmake/Fuzz.cmake: every fuzz target, and the table the program picks from.\n")
set(fuzz_table)
foreach(src IN LISTS fuzz_sources)
    get_filename_component(name "${src}" NAME_WE)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${src}")
    string(APPEND fuzz_unit "#define LLVMFuzzerTestOneInput kestramondFuzz_${name}\n"
                            "#include \"${rel}\"\n#undef LLVMFuzzerTestOneInput\n")
    string(APPEND fuzz_table "    {\"${name}\", kestramondFuzz_${name}},\n")
endforeach()
string(APPEND fuzz_unit "\n#include \"tests/fuzz/FuzzProgram.h\"\n\n"
    "namespace {\nconstexpr kestramond::fuzz::NamedTarget kFuzzTargets[] = {\n${fuzz_table}};\n}\n\n"
    "extern \"C\" int LLVMFuzzerInitialize(int* argc, char*** argv) {\n"
    "    return kestramond::fuzz::chooseTarget(argc, argv, kFuzzTargets);\n}\n\n"
    "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {\n"
    "    return kestramond::fuzz::chosenTarget(data, size);\n}\n")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/unity/kestramond_fuzz.cpp" CONTENT "${fuzz_unit}")
add_executable(kestramond_fuzz "${CMAKE_BINARY_DIR}/unity/kestramond_fuzz.cpp")
kestramond_target_options(kestramond_fuzz)
# The libraries' precompiled header spares the unit a parse of the standard and JSON headers
# (built with -pthread, as they are).
target_compile_options(kestramond_fuzz PRIVATE -pthread)
target_precompile_headers(kestramond_fuzz REUSE_FROM LibraryPch)
target_link_libraries(kestramond_fuzz PRIVATE KestramondFuzzScope)
target_link_options(kestramond_fuzz PRIVATE -fsanitize=fuzzer)

add_custom_target(fuzz_all)
foreach(src IN LISTS fuzz_sources)
    get_filename_component(name "${src}" NAME_WE)
    set(target "fuzz_${name}")
    add_custom_target(${target}
        COMMAND "${CMAKE_COMMAND}" -E create_symlink kestramond_fuzz ${target}
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" VERBATIM)
    add_dependencies(${target} kestramond_fuzz)
    add_dependencies(fuzz_all ${target})
endforeach()
