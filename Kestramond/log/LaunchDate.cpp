/*
 * Gives the header's extern launch date its single definition and storage.
 */
#include "Kestramond/log/LaunchDate.h"

namespace kestramond {

platform::Date appLaunchDate;

}  // namespace kestramond
