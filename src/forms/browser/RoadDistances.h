#pragma once

class TMainForm;

// Wires the road distances into the main window: the route-page handlers, the double click on
// a result row, the key dialog and the lowest-price run. Their objects are children of the
// window.
void InstallRoadDistances(TMainForm &form);
