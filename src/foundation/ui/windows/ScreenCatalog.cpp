/*
 * Keeps the screens in the order they were added, in one list created on first use, so static
 * initialisers can add to it.
 */
#include "foundation/ui/windows/ScreenCatalog.h"

#include <vector>

namespace tarvex {

namespace {
std::vector<Screen>& screens()
{
    static std::vector<Screen> list;
    return list;
}
} // namespace

void AddScreen(const Screen& screen)
{
    screens().push_back(screen);
}

const std::vector<Screen>& Screens()
{
    return screens();
}

} // namespace tarvex
