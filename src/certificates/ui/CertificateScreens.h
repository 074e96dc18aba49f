#pragma once

namespace tarvex {

// The certificate and standards registers and their dialogs, for the PNG renderer.
void RegisterCertificateScreens();

} // namespace tarvex
