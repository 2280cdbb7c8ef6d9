#include "app/preview_controller.h"

#include "app/main_window.h"

#include <QLabel>

namespace pw {

PreviewController::PreviewController(TForm1& form) : m_form(form) {}

void PreviewController::attach() {}

void PreviewController::Printuj(const QString& mode) { Q_UNUSED(mode); }

void PreviewController::clear() { m_form.previewImage()->clear(); }

} // namespace pw
