#pragma once

#include "WordApp.h"

// Formatting guards its office calls one by one: a step that fails is passed over (a failed
// search counts as not found) and the work goes on; a lost office (462) is not a step's failure
// and goes up to the command, which reports it for the file.
namespace OfficeSteps {

// Runs one step; false when the office refused it.
template <class F>
bool step(F &&f)
{
    try {
        f();
        return true;
    } catch (const WordError &e) {
        if (e.number() == WordError::LostConnection)
            throw;
        return false;
    }
}

inline FindOptions find(const QString &text, bool forward = true, Wrap wrap = Wrap::Stop, bool matchCase = false)
{
    FindOptions f;
    f.text = text;
    f.forward = forward;
    f.wrap = wrap;
    f.matchCase = matchCase;
    return f;
}

} // namespace OfficeSteps
