#pragma once

class ITextPageView;

// What the page cycle reads of the main frame. GUI thread.
class ICycleFrame {
public:
    // What the active MDI child shows: nothing (no child or no view), a
    // page of either renderer, or another view (a text or list page).
    enum class ActiveView { None, Page, Other };

    virtual ~ICycleFrame() = default;
    virtual ActiveView CurrentView() const = 0;
    // The operator-action flag: read and clear, and set.
    virtual bool TakeUserAction() = 0;
    virtual void NoteUserAction() = 0;
    // Steps the current configurable button's functions; false when no
    // button is current.
    virtual bool StepCurrentButton(bool pageDown) = 0;
    // The active child's text page, or null.
    virtual ITextPageView* ActiveTextPage() const = 0;
};
