#pragma once

#include <QString>
#include <QtGlobal>

// One registered disposal site: the cost items it accepts, its name, its disposal fee with
// the fee's unit and source, and its plane rectangular coordinates (metres, X northwards,
// Y eastwards; 0 when the coordinate table has none). Filled once while its list loads.
class CSyobunjoData {
public:
    CSyobunjoData(const QString &siteCode, const QString &costItemText, const QString &name,
                  qint32 disposalFee, const QString &unit, const QString &source)
        : SiteCode(siteCode), CostItemText(costItemText), Name(name), DisposalFee(disposalFee),
          Unit(unit), Source(source)
    {
    }

    const QString &GetName() const { return Name; }
    qint32 GetDisposalFee() const { return DisposalFee; } // yen per Unit
    const QString &GetUnit() const { return Unit; }
    const QString &GetSource() const { return Source; }
    double GetX() const { return X; }
    double GetY() const { return Y; }

private:
    friend class CSyobunjoList; // the loader fills the coordinates and reads the code

    QString SiteCode;     // key into the coordinate table
    QString CostItemText; // the accepted cost items, free text
    QString Name;
    qint32 DisposalFee = 0;
    QString Unit;
    QString Source;
    double X = 0.0;
    double Y = 0.0;
};
