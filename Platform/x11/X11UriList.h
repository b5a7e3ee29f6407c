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

namespace platform::x11 {

std::vector<std::string> localFileUris(std::string_view uriList, std::string_view host,
                                       std::size_t most);

}  // namespace platform::x11
