// What the data module's rules ask of the Field Data screen. The screen implements
// it and registers itself with TDM_FieldData::SetFieldDataScreen when it is created;
// while none is registered the screen does not exist and these calls are skipped.
#pragma once

#include <QString>

class IFieldDataScreen {
public:
  virtual ~IFieldDataScreen() = default;

  // Bring the page of a just-started record forward and focus its first box.
  virtual void FocusFieldName() = 0;
  virtual void FocusFieldCommentsDate() = 0;
  virtual void FocusCrop() = 0;

  // The "Prior Crop" and "Next Crop" buttons (sbPriorCrop, sbNextCrop).
  virtual void SetPriorCropEnabled(bool enabled) = 0;
  virtual void SetNextCropEnabled(bool enabled) = 0;

  // True while the Pictures page is the active main page.
  virtual bool PicturesPageActive() const = 0;
  // Load the picture file named Path into the picture view (an empty Path clears it).
  virtual void LoadPicture(const QString& path) = 0;
};
