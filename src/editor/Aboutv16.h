/*
 * A dialog whose labels and button are reachable as fields but owned by Qt's parent tree, which
 * deletes them.
 */
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The editor's about box.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
