#pragma once

// Where an arranged pill would sit in a preview: its row, on the main seat or on the shelf. The
// view model names it `KestramondModel::SatSeat`; the controller's arrange code builds maps of it
// without the model's header.

namespace kestramond {

struct SatSeat {
    int row = 0;
    bool onShelf = false;
    bool operator==(const SatSeat&) const = default;
};

}  // namespace kestramond
