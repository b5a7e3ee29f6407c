#pragma once

// The file URIs of a `text/uri-list` another program hands over (a drag's data): the lines that
// name a file of this machine (`file:///path`, `file://localhost/path`, `file://<host>/path`
// for this machine's `host`), each as `file://` and its path part still escaped, at most `most`
// of them. Comments, other URIs, other hosts and lines whose path is not absolute, whose escapes
// are broken or which hide a control character are left out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::freedesktop {

std::vector<std::string> localFileUris(std::string_view uriList, std::string_view host,
                                       std::size_t most);

// The web links (`http://…`, `https://…`, valid URLs of at most `kMaxWebLink` bytes) among the
// lines of a `text/uri-list`, at most `most` of them; a browser's `text/x-moz-url` (UTF-16, or
// UTF-8) and `_NETSCAPE_URL` hold one, on their first line, before its title.
inline constexpr std::size_t kMaxWebLink = 8192;
std::vector<std::string> webLinks(std::string_view uriList, std::size_t most);
// The text of a `text/x-moz-url`: UTF-16 (little-endian, as the browsers on these machines write
// it, a byte-order mark honoured) made UTF-8; bytes that are no UTF-16 are taken as UTF-8.
std::string mozUrlText(std::string_view data);

}  // namespace platform::freedesktop
