#pragma once

class BrowserControl;
class QWidget;

// Makes the program's embedded browsers: a Qt WebEngine view inside parent. Answers the
// browser and sets widget to what is placed in the window (the view itself). Handed to the
// main window as its browser factory.
BrowserControl *MakeEngineBrowser(QWidget *parent, QWidget *&widget);
