// The symbol catalogue: the hand-drawn tier 1 and the tier-2 table from each symbol name to an
// icon of the Material Icons font (Apache-2.0, installed by scripts/setup). Entries without an
// icon draw a letter tile; the table says which.

#include "Platform/drawing/Symbols.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

namespace platform::drawing {

namespace {

// Each entry holds the name, the tier 1, a size of 1 by 1 em, and an empty icon with codepoint 0,
// since these symbols take nothing from the icon font. The order is free: "plus" stands before
// "minus", and `find` walks this table from the front instead of searching it by halves. A name
// added here hides an entry of the same name in the tier-2 table, because this one is looked at
// first.
constexpr SymbolInfo kTier1[] = {
    {"plus", 1, 1, 1, {}, 0},
    {"minus", 1, 1, 1, {}, 0},
    {"option", 1, 1, 1, {}, 0},
    {"gearshape.fill", 1, 1, 1, {}, 0},
    {"arrow.uturn.backward", 1, 1, 1, {}, 0},
    {"hand.tap.fill", 1, 1, 1, {}, 0},
    {"checkmark.shield.fill", 1, 1, 1, {}, 0},
    {"cursorarrow.click", 1, 1, 1, {}, 0},
    {"arrow.turn.down.left", 1, 1, 1, {}, 0},
    {"arrow.right", 1, 1, 1, {}, 0},
    {"macwindow", 1, 1, 1, {}, 0},
    {"safari", 1, 1, 1, {}, 0},
    {"speaker.slash.fill", 1, 1, 1, {}, 0},
    {"chevron.left", 1, 1, 1, {}, 0},
    {"chevron.right", 1, 1, 1, {}, 0},
};

// One row of the tier-2 table as it is written by hand; `symbolsTier2` turns each row into the
// `SymbolInfo` that callers see. Keeping the row this small leaves out what is the same for the
// whole tier: the tier number and the size of 1 by 1 em.
struct SymbolsIcon {
    // The key of the search. It views a string literal, so the `SymbolInfo` made from the row can
    // keep the same view without copying the text.
    std::string_view name;
    // The icon's own name in the font. Several symbols may share one: "arrow.uturn.left" and
    // "arrow.uturn.forward" differ, but "arrow.uturn.left" and "arrow.uturn.backward.circle" both
    // take "undo".
    const char* icon;  // none: a letter tile
    // The icon's place in the font, 0 where `icon` is null. The values lie in Unicode's private
    // use area, so they mean these icons in this font only. Nothing here checks that the icon name
    // and the codepoint belong together: when an entry gets another icon, change both.
    char32_t codepoint;
};

// Sorted by name. The apple logo and "n.square" have no fitting icon: letter tiles.
constexpr SymbolsIcon kSymbolsIcons[] = {
    {"alarm", "alarm", 0xe855},
    {"ant", "bug_report", 0xe868},
    {"antenna.radiowaves.left.and.right", "settings_input_antenna", 0xe8bf},
    {"app", "crop_square", 0xe3c6},
    {"app.badge", "app_registration", 0xef40},
    {"app.dash", "indeterminate_check_box", 0xe909},
    {"app.dashed", "crop_free", 0xe3c2},
    {"app.fill", "apps", 0xe5c3},
    {"apple.logo", nullptr, 0},
    {"archivebox", "archive", 0xe149},
    {"archivebox.fill", "archive", 0xe149},
    {"arrow.3.trianglepath", "autorenew", 0xe863},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"arrow.counterclockwise", "replay", 0xe042},
    {"arrow.counterclockwise.circle", "settings_backup_restore", 0xe8ba},
    {"arrow.down", "arrow_downward", 0xe5db},
    {"arrow.down.circle", "arrow_circle_down", 0xf181},
    {"arrow.down.right.and.arrow.up.left", "close_fullscreen", 0xf1cf},
    {"arrow.left", "arrow_back", 0xe5c4},
    {"arrow.left.arrow.right", "sync_alt", 0xea18},
    {"arrow.left.arrow.right.circle.fill", "swap_horizontal_circle", 0xe933},
    {"arrow.right.to.line", "last_page", 0xe5dd},
    {"arrow.triangle.2.circlepath", "autorenew", 0xe863},
    {"arrow.triangle.branch", "call_split", 0xe0b6},
    {"arrow.turn.down.right", "subdirectory_arrow_right", 0xe5da},
    {"arrow.up", "arrow_upward", 0xe5d8},
    {"arrow.up.and.down.and.arrow.left.and.right", "open_with", 0xe89f},
    {"arrow.up.arrow.down", "swap_vert", 0xe8d5},
    {"arrow.up.forward.app", "open_in_new", 0xe89e},
    {"arrow.up.forward.square", "open_in_new", 0xe89e},
    {"arrow.up.left.and.arrow.down.right", "open_in_full", 0xf1ce},
    {"arrow.up.right", "north_east", 0xf1e1},
    {"arrow.up.right.circle", "arrow_circle_up", 0xf182},
    {"arrow.uturn.backward.circle", "undo", 0xe166},
    {"arrow.uturn.backward.circle.fill", "undo", 0xe166},
    {"arrow.uturn.forward", "redo", 0xe15a},
    {"arrow.uturn.left", "undo", 0xe166},
    {"arrowshape.turn.up.left", "reply", 0xe15e},
    {"arrowshape.turn.up.right", "forward", 0xe154},
    {"aspectratio", "aspect_ratio", 0xe85b},
    {"backward", "fast_rewind", 0xe020},
    {"backward.end", "skip_previous", 0xe045},
    {"backward.fill", "fast_rewind", 0xe020},
    {"barcode", "qr_code_scanner", 0xf206},
    {"battery.100", "battery_full", 0xe1a4},
    {"battery.50", "battery_4_bar", 0xebe2},
    {"bell", "notifications_none", 0xe7f5},
    {"bell.badge.fill", "notification_important", 0xe004},
    {"bell.fill", "notifications", 0xe7f4},
    {"bell.slash.fill", "notifications_off", 0xe7f6},
    {"bolt", "bolt", 0xea0b},
    {"bolt.circle", "offline_bolt", 0xe932},
    {"bolt.fill", "bolt", 0xea0b},
    {"bookmark", "bookmark_border", 0xe867},
    {"bookmark.fill", "bookmark", 0xe866},
    {"books.vertical", "library_books", 0xe02f},
    {"bubble.left", "chat_bubble_outline", 0xe0cb},
    {"bubble.left.fill", "chat_bubble", 0xe0ca},
    {"bubble.right", "chat_bubble_outline", 0xe0cb},
    {"bubble.right.fill", "chat_bubble", 0xe0ca},
    {"calendar", "calendar_today", 0xe935},
    {"camera", "photo_camera", 0xe412},
    {"camera.fill", "photo_camera", 0xe412},
    {"camera.viewfinder", "center_focus_strong", 0xe3b4},
    {"capslock", "keyboard_capslock", 0xe318},
    {"capsule.fill", "smart_button", 0xf1c1},
    {"cart", "shopping_cart", 0xe8cc},
    {"cart.fill", "shopping_cart", 0xe8cc},
    {"character.cursor.ibeam", "text_fields", 0xe262},
    {"chart.bar", "bar_chart", 0xe26b},
    {"chart.line.uptrend.xyaxis", "show_chart", 0xe6e1},
    {"chart.pie", "pie_chart", 0xe6c4},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle", "check_circle_outline", 0xe92d},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"checkmark.seal.fill", "verified", 0xef76},
    {"chevron.backward", "chevron_left", 0xe5cb},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.left.forwardslash.chevron.right", "code", 0xe86f},
    {"chevron.up", "expand_less", 0xe5ce},
    {"circle", "radio_button_unchecked", 0xe836},
    {"circle.circle", "radio_button_checked", 0xe837},
    {"circle.circle.fill", "adjust", 0xe39e},
    {"circle.dashed", "trip_origin", 0xe57b},
    {"circle.dashed.inset.filled", "trip_origin", 0xe57b},
    {"circle.dotted", "blur_circular", 0xe3a2},
    {"circle.fill", "circle", 0xef4a},
    {"circle.grid.2x2", "apps", 0xe5c3},
    {"circle.grid.cross", "control_camera", 0xe074},
    {"circle.grid.cross.fill", "control_camera", 0xe074},
    {"circle.hexagongrid.fill", "bubble_chart", 0xe6dd},
    {"circle.lefthalf.filled", "contrast", 0xeb37},
    {"clock", "schedule", 0xe8b5},
    {"clock.arrow.circlepath", "history", 0xe889},
    {"clock.fill", "watch_later", 0xe924},
    {"cloud", "cloud_queue", 0xe2c2},
    {"cloud.fill", "cloud", 0xe2bd},
    {"cloud.fog.fill", "foggy", 0xe818},
    {"cloud.rain", "grain", 0xe3ea},
    {"command", "keyboard_command_key", 0xeae7},
    {"command.square", "keyboard_command_key", 0xeae7},
    {"computermouse", "mouse", 0xe323},
    {"control", "keyboard_control_key", 0xeae6},
    {"creditcard", "credit_card", 0xe870},
    {"crop", "crop", 0xe3be},
    {"cup.and.saucer", "coffee", 0xefef},
    {"curlybraces", "data_object", 0xead3},
    {"cursorarrow", "near_me", 0xe569},
    {"cursorarrow.click.2", "ads_click", 0xe762},
    {"cursorarrow.motionlines", "near_me", 0xe569},
    {"cursorarrow.rays", "highlight_alt", 0xef52},
    {"delete.left", "backspace", 0xe14a},
    {"delete.right", "backspace", 0xe14a},
    {"desktopcomputer", "desktop_windows", 0xe30c},
    {"dial.medium", "speed", 0xe9e4},
    {"diamond.fill", "diamond", 0xead5},
    {"display", "desktop_windows", 0xe30c},
    {"display.2", "desktop_mac", 0xe30b},
    {"doc", "insert_drive_file", 0xe24d},
    {"doc.fill", "description", 0xe873},
    {"doc.on.clipboard", "content_paste", 0xe14f},
    {"doc.on.clipboard.fill", "content_paste", 0xe14f},
    {"doc.on.doc", "content_copy", 0xe14d},
    {"doc.text", "description", 0xe873},
    {"doc.text.fill", "article", 0xef42},
    {"dollarsign.circle", "monetization_on", 0xe263},
    {"drop", "water_drop", 0xe798},
    {"drop.fill", "water_drop", 0xe798},
    {"ellipsis", "more_horiz", 0xe5d3},
    {"ellipsis.circle", "more_horiz", 0xe5d3},
    {"ellipsis.message", "sms", 0xe625},
    {"envelope", "mail_outline", 0xe0e1},
    {"envelope.badge", "mark_email_unread", 0xf18a},
    {"envelope.fill", "mail", 0xe158},
    {"envelope.open", "drafts", 0xe151},
    {"eraser", "auto_fix_normal", 0xe664},
    {"exclamationmark.bubble", "feedback", 0xe87f},
    {"exclamationmark.triangle", "warning", 0xe002},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"externaldrive", "storage", 0xe1db},
    {"eye", "visibility", 0xe8f4},
    {"eye.fill", "visibility", 0xe8f4},
    {"eye.slash", "visibility_off", 0xe8f5},
    {"eye.slash.fill", "visibility_off", 0xe8f5},
    {"face.smiling", "sentiment_satisfied", 0xe813},
    {"flag", "flag", 0xe153},
    {"flag.fill", "flag", 0xe153},
    {"flame", "local_fire_department", 0xef55},
    {"flame.fill", "local_fire_department", 0xef55},
    {"flashlight.off.fill", "flashlight_off", 0xf00a},
    {"flashlight.on.fill", "flashlight_on", 0xf00b},
    {"flask", "science", 0xea4b},
    {"folder", "folder_open", 0xe2c8},
    {"folder.badge.plus", "create_new_folder", 0xe2cc},
    {"folder.circle", "folder_open", 0xe2c8},
    {"folder.fill", "folder", 0xe2c7},
    {"forward", "fast_forward", 0xe01f},
    {"forward.end", "skip_next", 0xe044},
    {"forward.end.fill", "skip_next", 0xe044},
    {"forward.fill", "fast_forward", 0xe01f},
    {"gamecontroller", "sports_esports", 0xea28},
    {"gear", "settings", 0xe8b8},
    {"gearshape", "settings", 0xe8b8},
    {"globe", "language", 0xe894},
    {"globe.americas", "public", 0xe80b},
    {"hammer", "construction", 0xea3c},
    {"hand.draw", "gesture", 0xe155},
    {"hand.point.up.left", "touch_app", 0xe913},
    {"hand.raised", "back_hand", 0xe764},
    {"hand.raised.fill", "back_hand", 0xe764},
    {"hand.raised.fingers.spread", "pan_tool", 0xe925},
    {"hand.tap", "touch_app", 0xe913},
    {"hand.thumbsdown", "thumb_down_off_alt", 0xe9f2},
    {"hand.thumbsup", "thumb_up_off_alt", 0xe9f3},
    {"hare.fill", "fast_forward", 0xe01f},
    {"headphones", "headphones", 0xf01f},
    {"heart", "favorite_border", 0xe87e},
    {"heart.fill", "favorite", 0xe87d},
    {"hexagon.fill", "hexagon", 0xeb39},
    {"hifispeaker", "speaker", 0xe32d},
    {"house", "home", 0xe88a},
    {"house.fill", "home", 0xe88a},
    {"infinity", "all_inclusive", 0xeb3d},
    {"info.circle", "info", 0xe88e},
    {"internaldrive", "storage", 0xe1db},
    {"ipad", "tablet_mac", 0xe331},
    {"iphone", "smartphone", 0xe32c},
    {"key", "key", 0xe73c},
    {"key.fill", "vpn_key", 0xe0da},
    {"keyboard", "keyboard", 0xe312},
    {"keyboard.badge.ellipsis", "keyboard_alt", 0xf028},
    {"ladybug", "bug_report", 0xe868},
    {"laptopcomputer", "laptop", 0xe31e},
    {"largecircle.fill.circle", "radio_button_checked", 0xe837},
    {"leaf.fill", "eco", 0xea35},
    {"light.max", "light_mode", 0xe518},
    {"light.min", "brightness_low", 0xe1ad},
    {"lightbulb", "lightbulb", 0xe0f0},
    {"lightbulb.fill", "lightbulb", 0xe0f0},
    {"line.3.horizontal", "menu", 0xe5d2},
    {"link", "link", 0xe157},
    {"link.circle", "link", 0xe157},
    {"list.bullet", "format_list_bulleted", 0xe241},
    {"list.number", "format_list_numbered", 0xe242},
    {"location", "near_me", 0xe569},
    {"location.fill", "near_me", 0xe569},
    {"lock", "lock_outline", 0xe899},
    {"lock.fill", "lock", 0xe897},
    {"lock.open", "lock_open", 0xe898},
    {"macwindow.badge.plus", "add_to_queue", 0xe05c},
    {"macwindow.on.rectangle", "filter_none", 0xe3e0},
    {"magnifyingglass", "search", 0xe8b6},
    {"magnifyingglass.circle", "search", 0xe8b6},
    {"map", "map", 0xe55b},
    {"mappin", "place", 0xe55f},
    {"menubar.rectangle", "web_asset", 0xe069},
    {"mic", "mic_none", 0xe02a},
    {"mic.fill", "mic", 0xe029},
    {"mic.slash", "mic_off", 0xe02b},
    {"minus.circle", "remove_circle_outline", 0xe15d},
    {"minus.circle.fill", "remove_circle", 0xe15c},
    {"minus.magnifyingglass", "zoom_out", 0xe900},
    {"moon", "dark_mode", 0xe51c},
    {"moon.fill", "dark_mode", 0xe51c},
    {"mug.fill", "coffee", 0xefef},
    {"music.note", "music_note", 0xe405},
    {"music.note.list", "queue_music", 0xe03d},
    {"n.square", nullptr, 0},
    {"network", "lan", 0xeb2f},
    {"nosign", "block", 0xe14b},
    {"note.text", "sticky_note_2", 0xf1fc},
    {"number", "tag", 0xe9ef},
    {"paintbrush", "brush", 0xe3ae},
    {"paintbrush.fill", "brush", 0xe3ae},
    {"paintpalette", "palette", 0xe40a},
    {"paperclip", "attach_file", 0xe226},
    {"party.popper.fill", "celebration", 0xea65},
    {"pause", "pause", 0xe034},
    {"pause.fill", "pause", 0xe034},
    {"pencil", "edit", 0xe3c9},
    {"pencil.circle", "edit", 0xe3c9},
    {"person", "person_outline", 0xe7ff},
    {"person.2", "people_outline", 0xe7fc},
    {"person.2.fill", "people", 0xe7fb},
    {"person.badge.minus", "person_remove", 0xef66},
    {"person.badge.plus", "person_add", 0xe7fe},
    {"person.circle", "account_circle", 0xe853},
    {"person.crop.circle", "account_circle", 0xe853},
    {"person.fill", "person", 0xe7fd},
    {"phone", "call", 0xe0b0},
    {"phone.arrow.up.right", "call_made", 0xe0b2},
    {"phone.fill", "phone", 0xe0cd},
    {"photo", "image", 0xe3f4},
    {"photo.fill", "image", 0xe3f4},
    {"pin", "push_pin", 0xf10d},
    {"pin.fill", "push_pin", 0xf10d},
    {"play", "play_arrow", 0xe037},
    {"play.fill", "play_arrow", 0xe037},
    {"play.rectangle", "smart_display", 0xf06a},
    {"playpause.circle", "play_circle_outline", 0xe039},
    {"playpause.fill", "play_arrow", 0xe037},
    {"plus.app", "add_box", 0xe146},
    {"plus.circle", "add_circle_outline", 0xe148},
    {"plus.magnifyingglass", "zoom_in", 0xe8ff},
    {"plus.rectangle.on.rectangle", "library_add", 0xe02e},
    {"plus.square.on.square", "library_add", 0xe02e},
    {"power", "power_settings_new", 0xe8ac},
    {"qrcode", "qr_code", 0xef6b},
    {"questionmark.app.dashed", "help_center", 0xf1c0},
    {"questionmark.circle", "help_outline", 0xe8fd},
    {"questionmark.circle.fill", "help", 0xe887},
    {"questionmark.diamond", "help_outline", 0xe8fd},
    {"questionmark.diamond.fill", "help", 0xe887},
    {"record.circle", "radio_button_checked", 0xe837},
    {"rectangle.2.swap", "swap_horiz", 0xe8d4},
    {"rectangle.3.group", "view_quilt", 0xe8f1},
    {"rectangle.3.group.fill", "view_quilt", 0xe8f1},
    {"rectangle.bottomhalf.inset.filled", "call_to_action", 0xe06c},
    {"rectangle.on.rectangle", "filter_none", 0xe3e0},
    {"rectangle.portrait.and.arrow.right", "logout", 0xe9ba},
    {"rectangle.split.1x2", "view_agenda", 0xe8e9},
    {"rectangle.split.2x1", "vertical_split", 0xe949},
    {"rectangle.split.3x1", "view_week", 0xe8f3},
    {"rectangle.split.3x1.fill", "view_week", 0xe8f3},
    {"rectangle.stack", "layers", 0xe53b},
    {"repeat", "repeat", 0xe040},
    {"ruler", "straighten", 0xe41c},
    {"scissors", "content_cut", 0xe14e},
    {"scope", "gps_fixed", 0xe1b3},
    {"scribble", "gesture", 0xe155},
    {"scribble.variable", "draw", 0xe746},
    {"seal.fill", "verified", 0xef76},
    {"selection.pin.in.out", "highlight_alt", 0xef52},
    {"shield.fill", "shield", 0xe9e0},
    {"shuffle", "shuffle", 0xe043},
    {"sidebar.left", "view_sidebar", 0xf114},
    {"sidebar.right", "view_sidebar", 0xf114},
    {"slash.circle", "block", 0xe14b},
    {"slider.horizontal.3", "tune", 0xe429},
    {"smallcircle.filled.circle", "radio_button_checked", 0xe837},
    {"snowflake", "ac_unit", 0xeb3b},
    {"sparkles", "auto_awesome", 0xe65f},
    {"speaker", "volume_mute", 0xe04e},
    {"speaker.fill", "volume_mute", 0xe04e},
    {"speaker.slash", "volume_off", 0xe04f},
    {"speaker.wave.1.fill", "volume_down", 0xe04d},
    {"speaker.wave.2", "volume_up", 0xe050},
    {"speaker.wave.2.circle", "volume_up", 0xe050},
    {"speaker.wave.2.circle.fill", "volume_up", 0xe050},
    {"speaker.wave.2.fill", "volume_up", 0xe050},
    {"speaker.wave.3.fill", "volume_up", 0xe050},
    {"speedometer", "speed", 0xe9e4},
    {"square.3.layers.3d", "layers", 0xe53b},
    {"square.and.arrow.down", "file_download", 0xe2c4},
    {"square.and.arrow.down.on.square", "save_alt", 0xe171},
    {"square.and.arrow.up", "ios_share", 0xe6b8},
    {"square.dashed", "crop_free", 0xe3c2},
    {"square.fill", "square", 0xeb36},
    {"square.grid.2x2", "grid_view", 0xe9b0},
    {"square.grid.3x3", "apps", 0xe5c3},
    {"square.grid.3x3.fill", "apps", 0xe5c3},
    {"square.on.square", "filter_none", 0xe3e0},
    {"square.stack", "layers", 0xe53b},
    {"square.stack.3d.up", "dynamic_feed", 0xea14},
    {"star", "star_border", 0xe83a},
    {"star.fill", "star", 0xe838},
    {"stop", "stop", 0xe047},
    {"stop.fill", "stop", 0xe047},
    {"stopwatch", "timer", 0xe425},
    {"sun.max", "wb_sunny", 0xe430},
    {"sun.max.fill", "light_mode", 0xe518},
    {"sun.min.fill", "brightness_low", 0xe1ad},
    {"switch.2", "toggle_on", 0xe9f6},
    {"tag", "sell", 0xf05b},
    {"tag.fill", "sell", 0xf05b},
    {"target", "track_changes", 0xe8e1},
    {"terminal", "terminal", 0xeb8e},
    {"terminal.fill", "terminal", 0xeb8e},
    {"testtube.2", "science", 0xea4b},
    {"text.alignleft", "format_align_left", 0xe236},
    {"text.bubble", "chat_bubble_outline", 0xe0cb},
    {"text.cursor", "text_fields", 0xe262},
    {"textformat", "text_fields", 0xe262},
    {"timer", "timer", 0xe425},
    {"tortoise.fill", "slow_motion_video", 0xe068},
    {"trash", "delete_outline", 0xe92e},
    {"trash.fill", "delete", 0xe872},
    {"tray", "inbox", 0xe156},
    {"tray.and.arrow.down", "move_to_inbox", 0xe168},
    {"tray.and.arrow.up", "outbox", 0xef5f},
    {"tray.fill", "inbox", 0xe156},
    {"tray.full", "inbox", 0xe156},
    {"tray.full.fill", "inbox", 0xe156},
    {"triangle.fill", "change_history", 0xe86b},
    {"tuningfork", "tune", 0xe429},
    {"tv", "tv", 0xe333},
    {"video", "videocam", 0xe04b},
    {"video.bubble.left", "video_call", 0xe070},
    {"video.fill", "videocam", 0xe04b},
    {"video.slash", "videocam_off", 0xe04c},
    {"wand.and.stars", "auto_fix_high", 0xe663},
    {"water.waves", "waves", 0xe176},
    {"waveform", "graphic_eq", 0xe1b8},
    {"waveform.badge.magnifyingglass", "graphic_eq", 0xe1b8},
    {"waveform.path", "graphic_eq", 0xe1b8},
    {"waveform.path.ecg", "monitor_heart", 0xeaa2},
    {"wifi", "wifi", 0xe63e},
    {"wind", "air", 0xefd8},
    {"wrench", "build", 0xe869},
    {"wrench.and.screwdriver", "build", 0xe869},
    {"xmark", "close", 0xe5cd},
    {"xmark.bin", "delete_forever", 0xe92b},
    {"xmark.bin.fill", "delete_forever", 0xe92b},
    {"xmark.circle", "highlight_off", 0xe888},
    {"xmark.circle.fill", "cancel", 0xe5c9},
    {"xmark.rectangle", "cancel_presentation", 0xe0e9},
    {"xmark.square", "disabled_by_default", 0xf230},
};

// Compares each name with the one before it and demands strictly less, so a repeated name fails
// just as a misplaced one does. Being constexpr, it can run inside the assertion below and costs
// nothing when the program runs.
constexpr bool symbolsSorted() {
    // Starts at 1 because each step looks back at `i - 1`. Names compare character by character:
    // "app" comes before "app.badge" as its prefix, "app.fill" before "apple.logo" because a dot
    // is less than a letter, and "arrow.3.trianglepath" before "arrow.clockwise" because digits
    // are less than letters too.
    for (std::size_t i = 1; i < std::size(kSymbolsIcons); ++i)
        if (!(kSymbolsIcons[i - 1].name < kSymbolsIcons[i].name)) return false;
    // Reached when no neighbouring pair was out of order, which is enough for the whole table to
    // be sorted, since the order carries over from pair to pair.
    return true;
}
// The binary search in `find` relies on this order. Without the check, an entry put in the wrong
// place would still compile, and some names would no longer be found although they are in the
// table.
static_assert(symbolsSorted(), "the icon table is sorted by name, without repeats");

// The tier-2 rows as `SymbolInfo`, built on the first call and the same list on each later one.
// `find` hands out pointers into it and `Symbols::tier2` a span over it, so it must not grow,
// shrink or be reordered once it is built.
const std::vector<SymbolInfo>& symbolsTier2() {
    // The initialiser of a function's static runs once, even when several threads make the first
    // call together; the others wait until the list is complete. The pointer is to const, so
    // nothing can change the list through it afterwards.
    static const auto* list = [] {
        // Allocated and kept until the process ends, with no destructor run at exit. Pointers from
        // `find` therefore stay valid even for code that runs while other statics are being
        // destroyed.
        auto* out = new std::vector<SymbolInfo>();
        // The final count is known, so the list takes its memory in one piece and does not move
        // its elements while it fills.
        out->reserve(std::size(kSymbolsIcons));
        // Copied in table order, which carries the checked sorting over to the list. A null icon
        // becomes an empty view on purpose: making a `std::string_view` from a null pointer is
        // undefined, as it would read the text to find its length.
        for (const auto& e : kSymbolsIcons)
            out->push_back({e.name, 2, 1, 1, e.icon ? std::string_view(e.icon) : std::string_view(),
                            e.codepoint});
        return out;
    }();
    return *list;
}

}  // namespace

// Looks a name up in tier 1 first, then in tier 2, and returns null when neither has it. The
// pointer leads into tables that live as long as the process, so callers may keep it and must not
// free it. The match is exact, case included.
const SymbolInfo* Symbols::find(std::string_view name) {
    // Taken by reference because the address of the entry is what is returned; a copy in the loop
    // would be gone by then. The table is short enough that a plain walk does.
    for (const auto& s : kTier1)
        if (s.name == name) return &s;
    // Fetched only after tier 1 has missed, so looking up tier-1 names alone does not build the
    // tier-2 list.
    const auto& tier2 = symbolsTier2();
    // Finds the first entry whose name is not less than the one asked for, in about nine
    // comparisons for a few hundred entries. The comparison must order names exactly as
    // `symbolsSorted` does, or the search would turn the wrong way.
    auto it = std::lower_bound(tier2.begin(), tier2.end(), name,
                               [](const SymbolInfo& s, std::string_view n) { return s.name < n; });
    // The search gives a position, not a match, so both checks are needed. "apples" lands on
    // "archivebox", the next name up, and is refused by the comparison; a name past
    // "xmark.square", such as "zebra", lands on the end, which must not be dereferenced. `&*it`
    // turns the iterator into a plain pointer to the entry.
    return it != tier2.end() && it->name == name ? &*it : nullptr;
}

// A view of the whole table in its written order, which is not alphabetical. Nothing is copied,
// and the entries are the very ones `find` returns pointers to.
std::span<const SymbolInfo> Symbols::tier1() {
    return kTier1;
}

// A view of the tier-2 list, sorted by name. The first call may be the one that builds the list;
// the span stays valid after that because the list does not change.
std::span<const SymbolInfo> Symbols::tier2() {
    return symbolsTier2();
}

// Scales the symbol's size in ems by the font's size, so the result is in whatever unit
// `font.size` has. It asks neither the icon font nor the letter-tile rule, so a symbol takes the
// same room whether its icon can be drawn or not.
Size Symbols::size(std::string_view name, const Font& font) {
    // May be null: an unknown name is not an error here.
    const SymbolInfo* info = find(name);
    // An unknown name counts as 1 by 1 em, so layout still gets a square to work with instead of
    // nothing.
    double w = info ? info->widthEm : 1, h = info ? info->heightEm : 1;
    // With a font of size 13, a symbol of 1 by 1 em gives 13 by 13.
    return {w * font.size, h * font.size};
}

// Asks Pango for the icon family, then asks the font it got for its own family and compares the
// two. A font that merely loads proves nothing. The answer is worked out once and kept, so a font
// installed while the program runs is noticed only after a restart.
bool Symbols::iconFontAvailable() {
    // The lookup goes through the system's fonts, which is too much to repeat for each symbol, and
    // `drawsAsLetterTile` may ask often.
    static const bool available = [] {
        // Pango falls back to another family when the icon font is not installed.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        // The context is a new reference that this function must release. The default font map
        // belongs to Pango, which is why it alone is not released below.
        PangoContext* context = pango_font_map_create_context(map);
        PangoFontDescription* wanted = pango_font_description_from_string(kIconFamily);
        // An absolute size is in device units, so no screen resolution enters into it; Pango
        // counts in units of 1/PANGO_SCALE, hence the factor. The 12 has no bearing on the answer,
        // as only the family is compared.
        pango_font_description_set_absolute_size(wanted, 12 * PANGO_SCALE);
        // Stays false when no font can be loaded at all, so that case counts as the icon font
        // missing.
        bool found = false;
        // Returns a reference the caller owns, or null; the release inside the block covers just
        // the case where there is one.
        if (PangoFont* font = pango_font_map_load_font(map, context, wanted)) {
            // Describes the font that was really loaded, whereas `wanted` would only repeat the
            // request.
            PangoFontDescription* got = pango_font_describe(font);
            // The text belongs to `got` and goes with it, so it has to be compared before `got` is
            // freed.
            const char* family = pango_font_description_get_family(got);
            // The null check comes first because a description may carry no family, and a view
            // cannot be made from null. Through the view the comparison is of the text; two bare
            // `const char*` would compare addresses.
            found = family && std::string_view(family) == kIconFamily;
            pango_font_description_free(got);
            g_object_unref(font);
        }
        // Outside the block above, so the description and the context are released whether or not
        // a font was loaded.
        pango_font_description_free(wanted);
        g_object_unref(context);
        return found;
    }();
    return available;
}

// Tells whether a tier-2 symbol is shown as a letter instead of its icon. "plus" gives false with
// or without the icon font, being tier 1, while "alarm", which has an icon, depends on whether the
// font is there. A name in neither table gives false as well, so false does not mean that the
// symbol exists.
bool Symbols::drawsAsLetterTile(std::string_view name) {
    const SymbolInfo* info = find(name);
    // The order matters: the null check guards the reads after it, and the font is asked about
    // last, so tier-1 names, unknown names and entries that are letter tiles in any case do not
    // set off the Pango lookup.
    return info && info->tier == 2 && (info->isLetterTile() || !iconFontAvailable());
}

}  // namespace platform::drawing
