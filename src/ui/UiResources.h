#pragma once

// Registers the compiled-in pictures (icon, logo, button pictures) once.
// The window library is static, so its resources are pulled in explicitly:
// every window that shows one of them calls this first.
void initUiResources();
