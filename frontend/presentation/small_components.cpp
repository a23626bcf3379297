/*
 * Backs three small display behaviours that share no state: one activates an object, one hides
 * itself after a delay, and one writes the earned cash into a label on each update.
 */
#include "frontend/presentation/small_components.h"

#include "level/progress/progress.h"
#include "platform/core/register.h"
#include "platform/ui/text.h"

FS_REGISTER(EnableMe) { t.Field("game", &EnableMe::game); }

FS_REGISTER(DisablePointer) { t.Op("DisbalePointer", &DisablePointer::DisbalePointer); }

FS_REGISTER(topBAr) { t.Field("totalCash", &topBAr::totalCash); }

void EnableMe::Awake() {
  if (game) game->SetActive(true);
}

void DisablePointer::Start() { Invoke("DisbalePointer", kSeconds); }

// Deactivates the pointer's whole object, not only this component.
void DisablePointer::DisbalePointer() { gameObject()->SetActive(false); }

void topBAr::Update() {
  if (totalCash) totalCash->text = engine::ui::FormatNumber(ProgressStore::Get(ProgressStore::CashEarned, 0));
}
