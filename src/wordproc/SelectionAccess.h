#pragma once

// For operations of this folder kept outside WordApp.cpp: runs a step on a selection's document
// and view cursor inside the layer's error handling, as a typing step (the document counts as
// changed and the selection leaves the whole story).

#include "WordApp.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

#include <functional>
#include <memory>

namespace wordproc_detail {

using EditStep = std::function<void(const css::uno::Reference<css::frame::XModel> &model,
                                    const css::uno::Reference<css::text::XTextViewCursor> &cursor)>;

void editAtSelection(const std::shared_ptr<DocState> &d, const EditStep &step);

} // namespace wordproc_detail
