#include "WordApp.h"

WordApp::WordApp() = default;
WordApp::~WordApp() { quit(); }
void WordApp::quit() {}
