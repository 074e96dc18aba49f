#pragma once

class QObject;

namespace tarvex {

class RecordSet;

// When a save finds its row changed or deleted by another user since it was
// read, asks whether to read it again: yes drops the edits and rereads the
// list (the other user's values show), no keeps the edits on screen (a later
// save is refused again until the row is reread). The question lives as long
// as context.
void AskToReloadWhenChangedElsewhere(RecordSet* rs, QObject* context);

// The question asked.
const char* ChangedElsewhereQuestion();

} // namespace tarvex
