/*
 * Moves the panel between the result list and one contact's detail, on the main thread. Results
 * arrive through setResults and are kept in results_. The selection and detail position live in a
 * NavigationState that changes only through changeState, which emits stateChanged after each edit.
 * Opening a contact renews the session's revision, switches the phase to detail and records the
 * contact as recent; backToList and reset take the detail away again. A move goes between fields
 * in the detail phase and between contacts in the list phase.
 */
#include "Dialcove/Services/ContactNavigation.hpp"

#include "Dialcove/Async/MainThread.hpp"
#include "Dialcove/Async/PropertyUpdate.hpp"
#include "Dialcove/Services/ContactRecents.hpp"
#include "Dialcove/Services/ContactSession.hpp"
#include "Dialcove/Services/ContactSettings.hpp"

#include <algorithm>

using DialcoveCore::Contact;
using DialcoveCore::ContactID;
using DialcoveCore::MoveDirection;
using DialcoveCore::NavigationState;

namespace Dialcove {

ContactNavigation::ContactNavigation(ContactSession& session, ContactSettings& settings,
                                     ContactRecents& recents, QObject* parent)
    : QObject(parent), session_(session), settings_(settings), recents_(recents) {
    assertMainThread();
}

void ContactNavigation::setState(NavigationState state) {
    assertMainThread();
    updateProperty(state_, std::move(state), [this] { emit stateChanged(); });
}

void ContactNavigation::setContact(std::optional<Contact> contact) {
    updateProperty(contact_, std::move(contact), [this] { emit contactChanged(); });
}

// Emits stateChanged after every edit, even one that leaves the state as it was, unlike setState,
// which goes through updateProperty.
template <typename Change> void ContactNavigation::changeState(Change&& change) {
    assertMainThread();
    std::forward<Change>(change)(state_);
    emit stateChanged();
}

std::vector<ContactID> ContactNavigation::resultIDs() const {
    std::vector<ContactID> ids;
    ids.reserve(results_.size());
    for (const Contact& contact : results_)
        ids.push_back(contact.id());
    return ids;
}

// No field counts as selected while the detail is absent or in edit mode.
std::optional<DialcoveCore::ContactField> ContactNavigation::selectedField() const {
    if (!contact_ || !state_.detail || state_.detail->isEdit())
        return std::nullopt;
    return contact_->field(state_.detail->fieldID());
}

void ContactNavigation::openSelected() {
    assertMainThread();
    const auto listed =
        state_.selectedContactID
            ? std::find_if(results_.begin(), results_.end(),
                           [&](const Contact& c) { return c.id() == *state_.selectedContactID; })
            : results_.end();
    // Anything but a listed selection, in the list phase and with permission allowed, leads to an
    // access check instead of an opening.
    if (session_.phase() != PanelPhase::list || listed == results_.end() ||
        session_.permission()->status() != ContactPermission::allowed) {
        session_.onAccessCheck();
        return;
    }
    const Contact opened = *listed;
    onOpen();
    // Whatever was started under the old revision (a query answer, an action) is stale from here.
    session_.renewRevision();
    setContact(opened);
    session_.setPhase(PanelPhase::detail);
    onMove();
    // The phase is already detail when the state opens the contact, so stateChanged observers see
    // both together.
    changeState([&](NavigationState& state) { state.openContact(opened); });
    recents_.record(opened.id());
}

void ContactNavigation::move(MoveDirection direction) {
    assertMainThread();
    onMove();
    // In the detail phase the direction moves between the contact's fields, using the phone plan;
    // in the list phase it moves between the result IDs; in any other phase only onMove runs.
    if (contact_ && session_.phase() == PanelPhase::detail) {
        changeState([&](NavigationState& state) {
            state.moveField(direction, *contact_, settings_.values().phonePlan);
        });
    } else if (session_.phase() == PanelPhase::list) {
        const auto ids = resultIDs();
        changeState([&](NavigationState& state) { state.moveContact(direction, ids); });
    }
}

void ContactNavigation::moveAction(MoveDirection direction) {
    assertMainThread();
    if (!contact_ || session_.phase() != PanelPhase::detail)
        return;
    onMove();
    changeState([&](NavigationState& state) {
        state.moveAction(direction, *contact_, settings_.values().phonePlan);
    });
}

void ContactNavigation::selectContact(const ContactID& id) {
    assertMainThread();
    onMove();
    const auto ids = resultIDs();
    changeState([&](NavigationState& state) { state.reconcile(id, ids); });
}

void ContactNavigation::selectField(const DialcoveCore::FieldID& field, DialcoveCore::ContactAction action) {
    assertMainThread();
    if (!contact_)
        return;
    onMove();
    changeState([&](NavigationState& state) {
        state.selectField(field, action, *contact_, settings_.values().phonePlan);
    });
}

void ContactNavigation::backToList() {
    assertMainThread();
    setContact(std::nullopt);
    changeState([](NavigationState& state) { state.closeDetail(); });
    session_.setPhase(PanelPhase::list);
}

void ContactNavigation::setResults(std::vector<Contact> contacts, const std::optional<ContactID>& keep) {
    assertMainThread();
    // The first answer always emits resultsChanged, even an empty list equal to the cleared one,
    // so a view learns that results have arrived; later answers go through updateProperty.
    if (!answered_) {
        answered_ = true;
        results_ = std::move(contacts);
        emit resultsChanged();
    } else {
        updateProperty(results_, std::move(contacts), [this] { emit resultsChanged(); });
    }
    const auto ids = resultIDs();
    // Reconciled after every answer, with the kept ID, so the selection follows the new result
    // list.
    changeState([&](NavigationState& state) { state.reconcile(keep, ids); });
}

void ContactNavigation::showContact(const Contact& contact, const NavigationState& earlier) {
    assertMainThread();
    setContact(contact);
    session_.setPhase(PanelPhase::detail);
    changeState([&](NavigationState& state) {
        // Restores the earlier state, then refreshes it against the contact as it is now.
        state = earlier;
        state.refresh(contact, settings_.values().phonePlan);
        // An earlier state of another contact has nothing to keep.
        if (!state.detail || state.selectedContactID != contact.id())
            state.openContact(contact);
    });
}

void ContactNavigation::reset() {
    assertMainThread();
    results_.clear();
    // Cleared together with answered_, so the next setResults emits even when it brings an empty
    // list.
    answered_ = false;
    emit resultsChanged();
    setContact(std::nullopt);
}

} // namespace Dialcove
