#pragma once

// The program's one connection to the word processor (LibreOffice). Making it is cheap; the
// office starts on first use and is ended by quit() or the destructor.
class WordApp
{
public:
    WordApp();
    ~WordApp();
    WordApp(const WordApp &) = delete;
    WordApp &operator=(const WordApp &) = delete;

    void quit();
};
