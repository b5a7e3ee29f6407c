find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CURL REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian's cpp-httplib is a compiled library; its pkg-config flags must be used as given.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# Pixels and text for the view kit.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
# Its fontconfig font maps, whose caches the idle program lets go of.
pkg_check_modules(PANGOFT2 REQUIRED IMPORTED_TARGET pangoft2)
# PNG files are written with libpng itself, at a compression level of the program's choosing.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# The X11 desktop backend: XCB and its extensions (MIT-SHM to read the screen), the keymap through
# xkbcommon, and cairo's XCB surface; ICCCM's property readers, X-Resource's owners and
# XComposite's and Damage's pictures of other programs' windows. Only the program, its X11 tests
# and the benchmarks link them. librsvg draws SVG icons, inside the shared freedesktop library only
# (its flags would spoil the users' precompiled headers).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET xcb xcb-xinput xcb-xtest xcb-randr xcb-xfixes
                  xcb-shape xcb-shm xcb-render xcb-xkb xkbcommon xkbcommon-x11 cairo-xcb xcb-icccm xcb-res
                  xcb-composite xcb-damage libsystemd)
# The accessibility bus and the file manager (sd-bus), and the key names of other apps' shortcuts
# (xkbcommon).
pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET libsystemd xkbcommon)
# The Wayland desktop backend: libwayland-client, the keymap through xkbcommon, and the protocols
# XML (wayland-protocols) for wayland-scanner.
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
# The Linux services: sd-bus for the desktop's buses, and libpulse's headers (the library is
# opened on first use).
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(GDKPIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
# HEIC, WebP and PDF pictures (opened on first use, as gdk-pixbuf is).
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-glib)
# Sound files and the sound output.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# The phone's screen stream: the HEVC and H.264 encoders (system libraries, GPL), and property
# lists for the USB multiplexing daemon's messages.
pkg_check_modules(X265 REQUIRED IMPORTED_TARGET x265)
pkg_check_modules(X264 REQUIRED IMPORTED_TARGET x264)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
if(KESTRAMOND_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(KESTRAMOND_BENCH)
    find_package(benchmark REQUIRED)
endif()
