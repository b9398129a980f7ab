# Texts added while finishing the design page: the inspector's dialog buttons.
T = {
 "Modify...": ("Ändern...", "Изменить...", "Modificar..."),
}
STRINGS = {
 "TfrmVeltoraStudioMain": {
   "IDS_39": "Modify...",
 },
}
