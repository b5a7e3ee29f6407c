#pragma once

// The source of files dragged out of a directory strip: offered as a copy to other programs,
// as nothing to the program's own windows; when the drag ends, however it ends, the file is no
// longer the one being dragged out. Main thread.

#include "Platform/appkit/DraggingSource.h"

namespace kestramond {

class DirectoryDragSource final : public platform::DraggingSource {
public:
    static DirectoryDragSource& shared();

    unsigned operationMask(platform::DraggingContext context) const override;
    void sessionEnded(platform::Point at, unsigned operation) override;

private:
    DirectoryDragSource() = default;
};

}  // namespace kestramond
