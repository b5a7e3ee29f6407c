/*
 * Tests a click against a circle round the ring's centre that grows with the pills.
 */
#include "KestramondCore/arrange/ArrangeExit.h"

namespace kestramond {

double ArrangeExit::reach(double pillSize) {
    return 1.5 * pillSize + 30;
}

bool ArrangeExit::isOutside(platform::Point click, platform::Point centre,
                            const std::vector<platform::Point>& pills, double pillSize) {
    double far = 0;
    for (const platform::Point& pill : pills)
        if (const double d = centre.distance(pill); d > far) far = d;
    // Also covers pills lying exactly on the centre. With pill size 40 the limit is then 120 + 90
    // = 210.
    if (!(far > 0)) far = 3 * pillSize;
    return click.distance(centre) > far + reach(pillSize);
}

}  // namespace kestramond
