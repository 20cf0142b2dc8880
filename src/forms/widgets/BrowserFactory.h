#pragma once

#include <functional>

class BrowserControl;
class QWidget;

// Makes an embedded browser inside parent: answers the browser and sets widget to what is
// placed in the window. The program hands the web engine's (MakeEngineBrowser), tests a
// scripted fake; empty: no browsers are made.
using BrowserFactory = std::function<BrowserControl *(QWidget *parent, QWidget *&widget)>;
