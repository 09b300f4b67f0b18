# Takes back what install.nsh wrote; the .zrt key only while it still names this
# program, since another program may have claimed the type since.
Push $0
ReadRegStr $0 SHCTX "Software\Classes\.zrt" ""
StrCmp $0 "vk-layout.Layout" 0 vk_type_kept
    DeleteRegKey SHCTX "Software\Classes\.zrt"
vk_type_kept:
DeleteRegValue SHCTX "Software\Classes\.zrt\OpenWithProgids" "vk-layout.Layout"
DeleteRegKey SHCTX "Software\Classes\vk-layout.Layout"
DeleteRegKey SHCTX "Software\Classes\Applications\vk-layout.exe"
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
# Deleting a rule that was never added only fails quietly.
nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="vk-layout (VK units, UDP)"'
Pop $0
Pop $0
