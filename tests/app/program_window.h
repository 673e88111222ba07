#pragma once

#include <memory>

#include "app/Unit1.h"
#include "cad/cad_link.h"

namespace testing_support {

// The main window as the program's entry makes it: with a CAD link of its
// own that outlives it, a fresh pair at each Open.
class ProgramWindow {
public:
    ~ProgramWindow() { Close(); }

    // Closes any window open before, then makes and shows a new one.
    TForm1* Open() {
        Close();
        link_ = std::make_unique<cad::CadLink>();
        form_ = std::make_unique<TForm1>(*link_);
        form_->show();
        return form_.get();
    }
    // The window goes first, then its link, which lets the CAD's objects go.
    void Close() {
        form_.reset();
        link_.reset();
    }

    TForm1* get() const { return form_.get(); }
    TForm1* operator->() const { return form_.get(); }
    TForm1& operator*() const { return *form_; }
    cad::CadLink& Link() const { return *link_; }

private:
    std::unique_ptr<cad::CadLink> link_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace testing_support
