#pragma once

class QWidget;

// The splash screen shown before the first sign-in; it closes itself.
namespace TFrmSplasch {

void show(QWidget *parent, int milliseconds);

} // namespace TFrmSplasch
