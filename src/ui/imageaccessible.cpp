#include "ui/imageaccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

#include "ui/imagewidget.h"

namespace ui {
namespace {

class PictureAccessible;

// One cell of the grid. It has no object of its own; the picture's interface keeps it
// and registers it with the accessibility framework, which hands it out by id.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(PictureAccessible* table, ImageWidget* image, int row, int column)
        : table_(table), image_(image), row_(row), column_(column)
    {
    }

    bool isValid() const override { return !image_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            return QStringLiteral("%1. sor, %2. oszlop").arg(row_).arg(column_);
        }
        return {};
    }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        const QRect cell = image_->Grid.CellRect(row_, column_);
        return QRect(image_->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.checkable = true;
        state.checked = image_->Grid.IsSet(row_, column_);
        state.focused = image_->hasFocus() && image_->Grid.Cursor() == QPoint(column_, row_);
        state.invisible = !image_->isVisible();
        state.disabled = !image_->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // The table cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_ - 1; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    // The action.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& actionName) override
    {
        if (actionName == toggleAction() && isValid() && image_->isEnabled()) {
            image_->Grid.Toggle(row_, column_);
        }
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        return actionName == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

private:
    PictureAccessible* table_;
    QPointer<ImageWidget> image_;
    int row_;
    int column_;
};

class PictureAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit PictureAccessible(ImageWidget* image) : QAccessibleWidget(image, QAccessible::Graphic), image_(image) {}
    ~PictureAccessible() override
    {
        for (const QAccessible::Id id : cellIds_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessible::Role role() const override { return HasGrid() ? QAccessible::Table : QAccessible::Graphic; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Help && !image_->PointerValue().isEmpty()) {
            return image_->PointerValue();
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return HasGrid() ? Grid().Rows * Grid().Columns : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (cellIds_.empty()) {
            for (int row = 1; row <= Grid().Rows; ++row) {
                for (int column = 1; column <= Grid().Columns; ++column) {
                    auto* cell = new CellAccessible(const_cast<PictureAccessible*>(this), image_, row, column);
                    cellIds_.push_back(QAccessible::registerAccessibleInterface(cell));
                }
            }
        }
        return QAccessible::accessibleInterface(cellIds_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < cellIds_.size(); ++i) {
            if (QAccessible::accessibleInterface(cellIds_[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = image_->mapFromGlobal(QPoint(x, y));
        for (int row = 1; HasGrid() && row <= Grid().Rows; ++row) {
            for (int column = 1; column <= Grid().Columns; ++column) {
                if (Grid().CellRect(row, column).contains(point)) {
                    return child(Grid().ChildIndex(row, column));
                }
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QPoint cursor = HasGrid() && image_->hasFocus() ? Grid().Cursor() : QPoint();
        return cursor.isNull() ? nullptr : cellAt(cursor.y() - 1, cursor.x() - 1);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface && HasGrid()) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The table: rows and columns count from 0 here.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        return child(Grid().ChildIndex(row + 1, column + 1));
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return QStringLiteral("%1. oszlop").arg(column + 1); }
    QString rowDescription(int row) const override { return QStringLiteral("%1. sor").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Grid().Columns; }
    int rowCount() const override { return Grid().Rows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int /*column*/) const override { return false; }
    bool isRowSelected(int /*row*/) const override { return false; }
    bool selectRow(int /*row*/) override { return false; }
    bool selectColumn(int /*column*/) override { return false; }
    bool unselectRow(int /*row*/) override { return false; }
    bool unselectColumn(int /*column*/) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* /*event*/) override {}

private:
    bool HasGrid() const { return image_->Grid.Rows > 0; }
    const CellGrid& Grid() const { return image_->Grid; }

    ImageWidget* image_;
    mutable std::vector<QAccessible::Id> cellIds_;
};

QWindow* CellAccessible::window() const { return table_->window(); }

QAccessibleInterface* CellAccessible::parent() const { return table_; }

QAccessibleInterface* CellAccessible::table() const { return table_; }

}  // namespace

QAccessibleInterface* ImageWidgetInterface(const QString& /*className*/, QObject* object)
{
    auto* image = dynamic_cast<ImageWidget*>(object);
    return image != nullptr ? new PictureAccessible(image) : nullptr;
}

}  // namespace ui
