/*
 * Makes the route-page controller first, because the lowest-price run keeps a reference to it.
 */
#include "forms/browser/RoadDistances.h"

#include "forms/TMainForm.h"
#include "forms/browser/LowestPriceRun.h"
#include "forms/browser/RoutePageController.h"

void InstallRoadDistances(TMainForm &form)
{
    auto *routePage = new RoutePageController(form);
    new LowestPriceRun(form, *routePage);
}
