#pragma once
// The base of the program's forms: an ordinary top-level window, or, in the
// embedded mode, a borderless child that fills a host widget.

#include <QWidget>

namespace kalorix {

class TChildForm : public QWidget {
public:
    explicit TChildForm(QWidget *Owner = nullptr);

    bool Embedded() const { return FEmbedded; }
    // The embedded mode takes effect at Loaded, once the layout is built.
    void SetEmbedded(bool on, QWidget *host);

    // Whether the form may be closed now; forms that hold unsaved work say no.
    virtual bool CloseQuery() { return true; }
    // A form that keeps state of its own brings it up to date before it is shown again.
    virtual void RefreshContents() {}

protected:
    // The layout is built: apply the embedded mode, if it is on.
    virtual void Loaded();

    bool FEmbedded = false;
    QWidget *FHost = nullptr;
};

} // namespace kalorix
