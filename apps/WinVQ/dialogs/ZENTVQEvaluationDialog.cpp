#include "ZENTVQEvaluationDialog.h"

ZENTVQEvaluationDialog::ZENTVQEvaluationDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
}

ZENTVQEvaluationDialog::~ZENTVQEvaluationDialog() = default;

const ZENTString& ZENTVQEvaluationDialog::getDialogName() const
{
    static const ZENTString name("EvaluationDialog");
    return name;
}

void ZENTVQEvaluationDialog::createMenu0Controls() { }
