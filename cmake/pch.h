// Precompiled for every target: the JSON library is heavy and used almost everywhere (with the
// declarations that send its common parts to their one compiled copy).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Json.h"
