// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the program's forms: an ordinary top-level window, or, in the
// embedded mode, a borderless child that fills a host control.

#include "platform/forms.h"

namespace kalorix {

class TChildForm {
public:
    TChildForm() { FEmbedded = false; }
    virtual ~TChildForm() = default;
    TChildForm(const TChildForm &) = delete;
    TChildForm &operator=(const TChildForm &) = delete;

    bool Embedded() const { return FEmbedded; }
    // The embedded mode takes effect at Loaded, once the layout is built.
    void SetEmbedded(bool on, void *host)
    {
        FEmbedded = on;
        FHost = host;
    }

    // Whether the form may be closed now; forms that hold unsaved work say no.
    virtual bool CloseQuery() { return true; }
    // A form that keeps state of its own brings it up to date before it is shown again.
    virtual void RefreshContents() {}

    // The backend has built the window from the form's description.
    void Loaded(TFormView *view)
    {
        FView = view;
        if (FEmbedded && FHost && FView)
            FView->Embed(FHost);
    }
    TFormView *View() const { return FView; }

protected:
    bool FEmbedded = false;
    void *FHost = nullptr;
    TFormView *FView = nullptr;
};

} // namespace kalorix
